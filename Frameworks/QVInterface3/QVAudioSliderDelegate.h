#pragma once
// What a QVAudioSlider tells its delegate about a drag. All three calls are optional: a delegate
// overrides the ones it handles and says so in respondsTo(); the slider sends only those. They
// arrive on the main thread, synchronously from the slider's mouse handling:
//   progressValueWillChange  the press hit the knob
//   progressValueIsChange    after every drag event, once the value follows the mouse
//   progressValueDidChange   the button was released (after a drag or not)

class QVAudioSlider;

class QVAudioSliderDelegate {
public:
    enum class Method { progressValueWillChange, progressValueIsChange, progressValueDidChange };

    virtual ~QVAudioSliderDelegate() = default;

    virtual bool respondsTo(Method) const { return false; }

    virtual void progressValueWillChange(QVAudioSlider *) {}
    virtual void progressValueIsChange(QVAudioSlider *) {}
    virtual void progressValueDidChange(QVAudioSlider *) {}
};
