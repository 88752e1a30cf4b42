#pragma once

#include "model/Posting.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class QWidget;

namespace pq::test {

// What every picture program does before and while it takes its pictures. Not for the tests.
class Aufnahmehilfe
{
public:
    // Reads the output folder from the first argument (a usage line and absent without one),
    // points HOME and the XDG folders into a fresh temporary profile, so the program never sees
    // or touches the user's own database or settings, and sets Berlin time and the German locale
    // as the program does at start. Call before the QApplication is made.
    static std::optional<Aufnahmehilfe> beginne(int argc, char** argv);

    // The output folder, created when missing.
    const QDir& ziel() const { return m_ziel; }

private:
    Aufnahmehilfe() = default;

    std::unique_ptr<QTemporaryDir> m_profil;
    QDir m_ziel;
};

// Lets layouts settle and paint, saves `widget` as `name`.png in `ziel` and says so on standard
// output (standard error when it fails).
bool speichere(QWidget* widget, const QDir& ziel, const QString& name);

// Ten days of everyday euro postings up to now, two of them still pending ("alltag1" …
// "alltag7"), for the pictures of an account page.
QList<Posting> alltagsumsaetze();

} // namespace pq::test
