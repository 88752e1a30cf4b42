/*
 * Checks that AuftragsFeld rows with titles of different lengths share one title column. Each
 * title must be exactly titelbreite wide, right-aligned, drawn in the secondary text colour and
 * the buddy of its content. The content is reparented into the field and starts 12 points after
 * the column.
 */
#include "ui/common/AuftragsFeld.h"
#include "ui/common/Design.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace pq;
using namespace Qt::StringLiterals;

// Rows of one form share a title column: titles end at its right edge, contents start 12
// points after it, whatever the titles' lengths.
TEST(AuftragsFeld, TitlesLineUpInOneColumn)
{
    QWidget formular;
    auto* spalte = new QVBoxLayout(&formular);
    auto* kurz = new AuftragsFeld(u"Betrag"_s, new QLineEdit, &formular);
    auto* lang = new AuftragsFeld(u"Verwendungszweck"_s, new QLineEdit, &formular);
    spalte->addWidget(kurz);
    spalte->addWidget(lang);
    formular.resize(500, 120);
    formular.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&formular));
    for (AuftragsFeld* feld : { kurz, lang }) {
        SCOPED_TRACE(feld->titel()->text().toStdString());
        EXPECT_EQ(feld->titel()->width(), AuftragsFeld::titelbreite);
        EXPECT_TRUE(feld->titel()->alignment() & Qt::AlignRight);
        EXPECT_EQ(feld->inhalt()->x(), AuftragsFeld::titelbreite + 12);
        EXPECT_EQ(feld->inhalt()->parentWidget(), feld);
        EXPECT_EQ(feld->titel()->buddy(), feld->inhalt());
        EXPECT_EQ(feld->titel()->palette().color(QPalette::WindowText), Design::sekundaerText(*feld->titel()));
    }
    // Equal title columns in the same 500-wide form leave equal room, so both contents come out
    // equally wide.
    EXPECT_EQ(kurz->inhalt()->width(), lang->inhalt()->width());
}
