#pragma once
// QVMacSettingsVCDelegate: what the macOS settings view tells its panel: the mask chosen for the
// whole set (0 none, a corner code up to 1000, a shape code above 1000; QVMacMaskCodes.h).
// Main thread.

class QVMacSettingsVCDelegate {
public:
    virtual ~QVMacSettingsVCDelegate() = default;
    virtual void maskToMacIcon(int code) = 0;
};
