/*
 * Checks that an error type built on UserErrorBase, using the base's constructors, comes out of a
 * QFuture as that same type. Its text() returns the message unchanged, and what() matches the
 * narrow literal, umlaut included.
 */
#include "platform/UserError.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

namespace pq {
namespace {

class BeispielFehler : public UserErrorBase<BeispielFehler> {
public:
    using UserErrorBase::UserErrorBase;
};

TEST(UserError, KeepsItsTypeAndTextAcrossAFuture)
{
    QFuture<int> f = QtConcurrent::run([]() -> int { throw BeispielFehler(QStringLiteral("Übertragung fehlgeschlagen")); });
    try {
        f.waitForFinished();
        FAIL() << "expected an exception";
    } catch (const BeispielFehler& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Übertragung fehlgeschlagen"));
        EXPECT_STREQ(e.what(), "Übertragung fehlgeschlagen");
    }
}

} // namespace
} // namespace pq
