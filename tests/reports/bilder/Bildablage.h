// Shared by the programs that write sample report and statement pages for a person to look at.
#pragma once

#include "model/Decimal.h"
#include "model/Lokalisierung.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <cstdio>
#include <optional>

namespace pq::bilder {

inline Decimal betrag(const char* text)
{
    return *Decimal::parse(QByteArrayView(text));
}

// Writes a PDF into the folder; says on stderr when it could not.
inline bool schreibe(const QString& ordner, const QString& name, const std::optional<QByteArray>& pdf)
{
    QFile datei(QDir(ordner).filePath(name));
    if (!pdf || !datei.open(QIODevice::WriteOnly) || datei.write(*pdf) != pdf->size()) {
        std::fprintf(stderr, "%s konnte nicht geschrieben werden\n", qPrintable(name));
        return false;
    }
    return true;
}

// The pages show German amounts and dates whatever the machine's locale is.
inline void deutsch()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Lokalisierung::setzeGebietsschema(QStringLiteral("de_DE"));
}

} // namespace pq::bilder
