#pragma once

#include <QException>
#include <QString>

#include <exception>

namespace pq {

// Base of every error meant for the user: it carries the German message that the
// windows show. Deriving from QException lets it cross QtConcurrent/QFuture.
class UserError : public QException {
public:
    explicit UserError(QString text)
        : m_text(std::move(text))
        , m_utf8(m_text.toUtf8())
    {
    }

    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    UserError* clone() const override { return new UserError(*this); }

    // The text of whatever a job caught: a UserError's own text, an exhausted memory in a
    // German sentence of its own (no bare "std::bad_alloc" on the screen), another
    // exception's own words.
    static QString textVon(const std::exception_ptr& fehler);

private:
    QString m_text;
    QByteArray m_utf8;
};

// Gives a concrete error class the clone()/raise() pair that QFuture needs.
// Usage: class StoreError : public UserErrorBase<StoreError> { ... };
template <class Derived, class Base = UserError>
class UserErrorBase : public Base {
public:
    using Base::Base;
    void raise() const override { throw static_cast<const Derived&>(*this); }
    Base* clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
};

} // namespace pq
