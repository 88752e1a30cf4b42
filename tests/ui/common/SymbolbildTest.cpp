/*
 * Verifies that every symbol name used by the model data or by the windows resolves to a bundled
 * picture of its own, drawn without any desktop icon theme. It also checks that unknown names fall
 * back to one neutral picture. namenDerDaten collects names from the models' choice lists,
 * defaults and order kinds. The first test merges those with namenDerFenster and checks each
 * name's rendering and source bytes. A second test renders the sidebar's fixed symbols at 12
 * pixels and requires the pie chart to differ from each neighbour in most of their inked pixels.
 */
#include "ui/common/Symbolbild.h"
#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Vorlagenordner.h"
#include "model/Zahlungsauftrag.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Every symbol name the data can hold: the pickers' choices, the defaults and the kinds of order.
QSet<QString> namenDerDaten()
{
    // A set, so a name that is both a picker choice and a default is checked only once.
    QSet<QString> namen;
    for (const QStringList* liste :
        { &AccountGroup::symbolChoices(), &BankAccount::symbolChoices(), &Vorlagenordner::symbolChoices() })
        for (const QString& name : *liste)
            namen.insert(name);
    namen.insert(BankAccount().symbolName);
    namen.insert(Vorlagenordner().symbol());
    namen.insert(Category::symbolName());
    namen.insert(Category::symbolNameOutline());
    // AccountGroup::symbol takes a level, and the results for levels 0, 1 and 2 all enter the set.
    for (int stufe : { 0, 1, 2 })
        namen.insert(AccountGroup().symbol(stufe));
    // Each Art listed here goes through symbolName. An Art left out of this list has its symbol
    // checked only if the name appears elsewhere.
    for (auto art :
        { Zahlungsauftrag::Art::ueberweisung, Zahlungsauftrag::Art::umbuchung, Zahlungsauftrag::Art::fremdwaehrung,
            Zahlungsauftrag::Art::dauerauftrag, Zahlungsauftrag::Art::lastschrift })
        namen.insert(symbolName(art));
    return namen;
}

// The symbols the windows name for their buttons, labels, empty states and chapters.
const QStringList namenDerFenster {
    QStringLiteral("archivebox"),
    QStringLiteral("arrow.down.circle"),
    QStringLiteral("arrow.left.arrow.right"),
    QStringLiteral("arrow.left.arrow.right.circle"),
    QStringLiteral("arrow.triangle.2.circlepath"),
    QStringLiteral("arrow.up.forward.app"),
    QStringLiteral("arrow.up.left.and.arrow.down.right"),
    QStringLiteral("arrowtriangle.right.fill"),
    QStringLiteral("banknote"),
    QStringLiteral("bolt"),
    QStringLiteral("book"),
    QStringLiteral("bookmark"),
    QStringLiteral("bookmark.fill"),
    QStringLiteral("building.2"),
    QStringLiteral("building.columns"),
    QStringLiteral("calendar"),
    QStringLiteral("chart.bar.xaxis"),
    QStringLiteral("chart.line.uptrend.xyaxis"),
    QStringLiteral("chart.pie"),
    QStringLiteral("chart.xyaxis.line"),
    QStringLiteral("checkmark.circle"),
    QStringLiteral("checkmark.circle.fill"),
    QStringLiteral("chevron.down"),
    QStringLiteral("chevron.left"),
    QStringLiteral("chevron.right"),
    QStringLiteral("clock"),
    QStringLiteral("clock.arrow.circlepath"),
    QStringLiteral("creditcard"),
    QStringLiteral("cross.case"),
    QStringLiteral("doc.on.clipboard"),
    QStringLiteral("doc.on.clipboard.fill"),
    QStringLiteral("doc.richtext"),
    QStringLiteral("doc.text"),
    QStringLiteral("doc.text.viewfinder"),
    QStringLiteral("envelope"),
    QStringLiteral("exclamationmark.circle"),
    QStringLiteral("exclamationmark.circle.fill"),
    QStringLiteral("exclamationmark.triangle"),
    QStringLiteral("exclamationmark.triangle.fill"),
    QStringLiteral("externaldrive"),
    QStringLiteral("eye.trianglebadge.exclamationmark"),
    QStringLiteral("folder"),
    QStringLiteral("folder.badge.plus"),
    QStringLiteral("folder.fill"),
    QStringLiteral("gearshape"),
    QStringLiteral("globe"),
    QStringLiteral("globe.europe.africa"),
    QStringLiteral("info.circle"),
    QStringLiteral("info.circle.fill"),
    QStringLiteral("iphone"),
    QStringLiteral("line.3.horizontal.decrease.circle"),
    QStringLiteral("line.3.horizontal.decrease.circle.fill"),
    QStringLiteral("list.bullet"),
    QStringLiteral("lock.shield"),
    QStringLiteral("magnifyingglass"),
    QStringLiteral("minus"),
    QStringLiteral("p.circle"),
    QStringLiteral("paperplane.fill"),
    QStringLiteral("pencil"),
    QStringLiteral("person.2"),
    QStringLiteral("person.crop.circle.badge.questionmark"),
    QStringLiteral("person.text.rectangle"),
    QStringLiteral("plus"),
    QStringLiteral("printer"),
    QStringLiteral("questionmark.circle"),
    QStringLiteral("sparkles"),
    QStringLiteral("square.and.arrow.up"),
    QStringLiteral("tablecells"),
    QStringLiteral("tag"),
    QStringLiteral("tag.fill"),
    QStringLiteral("trash"),
    QStringLiteral("tray"),
    QStringLiteral("tray.and.arrow.down"),
    QStringLiteral("tray.and.arrow.up"),
    QStringLiteral("tray.full"),
    QStringLiteral("wifi.slash"),
    QStringLiteral("wrench.and.screwdriver"),
    QStringLiteral("xmark"),
    QStringLiteral("xmark.circle.fill"),
};

} // namespace

TEST(SymbolbildTest, EveryNamedSymbolDrawsItsOwnPictureWithoutAnyDesktopTheme)
{
    // As under a bare X server: no icon theme and nowhere to look for one.
    const QString thema = QIcon::themeName();
    // The current theme name and search paths are saved so that the end of the test can put them
    // back for later tests in the same process.
    const QStringList pfade = QIcon::themeSearchPaths();
    QIcon::setThemeName(QString());
    QIcon::setThemeSearchPaths({});

    // This is the picture an unknown name renders to. Every real name must render to something
    // different at the same size and colour.
    const QImage neutral = Symbolbild::pixmap(QStringLiteral("gibt.es.nicht"), 32, Qt::black).toImage();
    QSet<QString> namen = namenDerDaten();
    for (const QString& name : namenDerFenster)
        namen.insert(name);
    QHash<QByteArray, QString> gesehen;
    // std::as_const keeps the range loop from detaching the implicitly shared QSet.
    for (const QString& name : std::as_const(namen)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(Symbolbild::eigenesBild(name).isEmpty());
        const QImage bild = Symbolbild::pixmap(name, 32, Qt::black).toImage();
        EXPECT_NE(bild, neutral);
        // Beyond differing from the neutral picture, each rendered image must give
        // Symbolmass::tinte a value.
        EXPECT_TRUE(Symbolmass::tinte(bild).has_value());
        // Two names never share one picture by accident (the source file is compared).
        QFile datei(Symbolbild::eigenesBild(name));
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        // The file's bytes are the hash key, so two names whose resources hold identical content
        // collide even under different paths. gesehen maps the bytes back to the first name for
        // the failure message.
        const QByteArray inhalt = datei.readAll();
        EXPECT_FALSE(gesehen.contains(inhalt)) << "same picture as " << gesehen.value(inhalt).toStdString();
        gesehen.insert(inhalt, name);
    }
    // The neutral picture is not a name of its own, and unknown names get it.
    for (const QString& unbekannt :
        { QStringLiteral("fallback"), QStringLiteral("gibt.es.nicht"), QString(), QStringLiteral("../pennyquill") })
        EXPECT_TRUE(Symbolbild::eigenesBild(unbekannt).isEmpty()) << unbekannt.toStdString();

    // Restoring the saved settings keeps the cleared theme from leaking into later tests.
    QIcon::setThemeSearchPaths(pfade);
    QIcon::setThemeName(thema);
}

// The fixed rows of the sidebar stand one below the other at 12 pixels. The pie of "Alle
// Kategorien" once read as the clock of "Geplant" there (a circle with two radii, 47 % of the inked
// pixels apart); it must stand apart from every symbol around it.
TEST(SymbolbildTest, PieStandsApartFromTheSidebarSymbolsAtTwelvePixels)
{
    // Each symbol is drawn at 12 pixels into a transparent 16 by 16 box and centred by integer
    // division, so every picture is compared at the same offsets. A 12 by 12 pixmap lands at (16 -
    // 12) / 2 = 2 on both axes.
    auto bild = [](const QString& name) {
        // Centred in one box, as the sidebar draws them.
        QImage box(16, 16, QImage::Format_ARGB32_Premultiplied);
        box.fill(Qt::transparent);
        const QPixmap p = Symbolbild::pixmap(name, 12, Qt::black);
        QPainter maler(&box);
        maler.drawPixmap((16 - p.width()) / 2, (16 - p.height()) / 2, p);
        maler.end();
        return box;
    };
    // The pie is rendered once and compared with each symbol that stands near it in the sidebar.
    const QImage torte = bild(u"chart.pie"_s);
    for (const QString& name : { u"tray.full"_s, u"building.columns"_s, u"tray.and.arrow.up"_s, u"clock"_s,
             u"doc.text"_s, u"questionmark.circle"_s, u"tag.fill"_s }) {
        const QImage anderes = bild(name);
        int beide = 0, eines = 0;
        for (int y = 0; y < torte.height(); ++y) {
            for (int x = 0; x < torte.width(); ++x) {
                // A pixel counts as inked only at alpha 96 or more, so faint antialiased edges do
                // not enter either count.
                const bool a = qAlpha(torte.pixel(x, y)) >= 96;
                const bool b = qAlpha(anderes.pixel(x, y)) >= 96;
                // beide counts pixels inked in either picture, and eines counts those inked in
                // exactly one of them.
                beide += a || b;
                eines += a != b;
            }
        }
        // At least 60 % of the inked union must differ. With 100 pixels inked in either picture,
        // 60 or more must be inked in only one. Two shapes sharing most of their ink fail.
        EXPECT_GE(eines * 100, beide * 60) << name.toStdString();
    }
}
