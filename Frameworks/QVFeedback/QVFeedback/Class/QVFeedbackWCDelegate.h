#pragma once
// What the feedback window asks its delegate: the identifiers for the feedback service and what
// the window says about the host application. Every call is optional: the window asks
// respondsTo() first and takes a delegate that does not answer (or answers a null string) as
// giving no value. Main thread.

#include <QString>

class QVFeedbackWCDelegate {
public:
    enum class Method { applicationID, applicationUID, appName, shortVersion, longVersion, osString, appLanguage };

    virtual ~QVFeedbackWCDelegate() = default;

    virtual bool respondsTo(Method) const { return false; }

    // The application identifier at the feedback service (32 hexadecimal digits).
    virtual QString applicationID() { return {}; }
    // The installation's identity at the feedback service.
    virtual QString applicationUID() { return {}; }
    virtual QString appName() { return {}; }
    virtual QString shortVersion() { return {}; }
    virtual QString longVersion() { return {}; }
    virtual QString osString() { return {}; }
    virtual QString appLanguage() { return {}; }
};
