#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

struct evp_pkey_st;

namespace pq::test {

// A fresh Ed25519 key pair held by a test, to sign bank lists in process; the program's own
// key is never used in tests.
class Schluesselpaar
{
public:
    Schluesselpaar();
    ~Schluesselpaar();
    Schluesselpaar(const Schluesselpaar&) = delete;
    Schluesselpaar& operator=(const Schluesselpaar&) = delete;

    // The raw 32-byte public key in base64, as the program keeps its constant.
    QString oeffentlich() const;
    // The raw 64-byte signature of `daten`.
    QByteArray signatur(const QByteArray& daten) const;
    // The signature file as the maker publishes it: one base64 line.
    QByteArray signaturdatei(const QByteArray& daten) const { return signatur(daten).toBase64() + '\n'; }

private:
    struct Frei
    {
        void operator()(evp_pkey_st* p) const;
    };
    std::unique_ptr<evp_pkey_st, Frei> m_pkey;
};

} // namespace pq::test
