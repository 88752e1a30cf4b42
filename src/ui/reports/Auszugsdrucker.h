#pragma once

#include "model/KontoDruck.h"

namespace pq {

class Einstellungen;

namespace KontoDruck {

// Prints a statement through the "Drucken" dialog with its preview and print options, run by
// the print job runner under the statement's title. The options chosen there are stored in
// `einstellungen` and stay after the dialog closes.
void drucken(const Auszug& auszug, Einstellungen& einstellungen);

} // namespace KontoDruck

// The account page's printer: every statement goes to the print dialog.
class Auszugsdrucker : public Kontodrucker
{
public:
    explicit Auszugsdrucker(Einstellungen& einstellungen)
        : m_einstellungen(einstellungen)
    {
    }
    void drucken(const KontoDruck::Auszug& auszug) override { KontoDruck::drucken(auszug, m_einstellungen); }

private:
    Einstellungen& m_einstellungen;
};

} // namespace pq
