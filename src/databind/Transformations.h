#pragma once
// TBaseTransformation: a post-processing step for an external coefficient of a data object
// (see TVydSerialData::GetCoefficients). The library defines no concrete transformation.
#include <QObject>

class TBaseTransformation : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
public:
    explicit TBaseTransformation(QObject *owner = nullptr) : QObject(owner) {}
    // Stored for the owner; the data objects apply a transformation whatever its value.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }
    // 0: success, *result holds the transformed value. Any other value: no result.
    virtual int Transform(double value, double *result) = 0;

private:
    bool m_enabled = true;
};
