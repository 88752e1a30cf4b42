#include "app/AppConfig.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace pq;

// Without a registration number given to the build, the program must not claim one of its
// own: the account page then explains that banks refuse its dialogs (9078).
TEST(AppConfig, ProductRegistrationComesFromTheBuild)
{
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{25}$"));
    EXPECT_TRUE(form.match(AppConfig::fintsProductID()).hasMatch()) << AppConfig::fintsProductID().toStdString();
    EXPECT_TRUE(form.match(AppConfig::fremdeProductID()).hasMatch());
    const QString gebaut = QStringLiteral(PQ_TEST_FINTS_PRODUCT_ID);
    EXPECT_EQ(AppConfig::hasOwnProductID(), !gebaut.isEmpty());
    EXPECT_EQ(AppConfig::fintsProductID(), gebaut.isEmpty() ? AppConfig::fremdeProductID() : gebaut);
}
