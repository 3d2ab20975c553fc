#pragma once
// QVIconSlot: one row of a renderer's slot table: what a per-slot operation renders and how its
// delivery is recorded. The export image and the 1x preview are always `size` pixels square,
// the 2x preview `retinaSize`.

#include <QtGlobal>

struct QVIconSlot {
    const char *name;   // as in the operation and callback names: "1024", "256Retina", "16"
    int size;           // export image and 1x preview, pixels
    int retinaSize;     // 2x preview, pixels
    quint32 statusBit;  // set in iconsPrepareStatus after the delivery; 0 for slots that set none
};
