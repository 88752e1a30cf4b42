#include "app/Credits.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

using namespace pq;
using namespace Qt::StringLiterals;

// Every third-party library in the program's link line (collected by the build from the
// targets) has its credit with a licence. A library added to the link line without a credit
// fails here, and so does one the table below does not know yet.
TEST(Credits, EveryLinkedLibraryIsCreditedWithItsLicence)
{
    // The build's name of a library (its prefix) and the name of its credit.
    const QList<std::pair<QString, QString>> namen {
        { u"Qt6::"_s, u"Qt 6"_s },
        { u"OpenSSL::"_s, u"OpenSSL 3"_s },
        { u"PkgConfig::ICU"_s, u"ICU"_s },
        { u"PkgConfig::LIBSECRET"_s, u"libsecret"_s },
        { u"PkgConfig::DECNUMBER"_s, u"decNumber"_s },
        { u"LibXml2::"_s, u"libxml2"_s },
        { u"PkgConfig::LIBZIP"_s, u"libzip"_s },
        { u"ZLIB::"_s, u"zlib"_s },
        { u"ZXing::"_s, u"ZXing-C++"_s },
    };
    const QStringList verlinkt = QStringLiteral(PQ_VERLINKTE_BIBLIOTHEKEN).split(u',', Qt::SkipEmptyParts);
    ASSERT_FALSE(verlinkt.isEmpty());
    // The collection sees libraries linked privately by a library of the program.
    for (const char* muss : { "LibXml2::" }) {
        EXPECT_TRUE(std::any_of(verlinkt.begin(), verlinkt.end(),
            [&](const QString& v) { return v.startsWith(QString::fromLatin1(muss)); }))
            << muss << " is no longer linked: " << verlinkt.join(u' ').toStdString();
    }
    const QList<Credit> credits = Credits::bestandteile();
    for (const QString& bibliothek : verlinkt) {
        SCOPED_TRACE(bibliothek.toStdString());
        const auto name = std::find_if(
            namen.begin(), namen.end(), [&](const auto& n) { return bibliothek.startsWith(n.first); });
        ASSERT_NE(name, namen.end()) << "linked, but neither credited nor known here";
        const auto credit = std::find_if(
            credits.begin(), credits.end(), [&](const Credit& c) { return c.name == name->second; });
        ASSERT_NE(credit, credits.end()) << name->second.toStdString() << " is not credited";
        EXPECT_FALSE(credit->lizenz.isEmpty());
        EXPECT_FALSE(credit->herkunft.isEmpty());
    }
}
