// The Secret Service implementation of the keychain, kept apart so that only this file
// sees the glib and libsecret headers.
#include "platform/Schluesselbund.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <memory>

namespace pq {

namespace {

// Attributes "service" and "account" mirror the keychain items the program's texts
// describe, so that `secret-tool lookup service … account …` finds them too.
const SecretSchema schema = {
    "de.pennyquill.Pennyquill.Eintrag",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {
        { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
        { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
        { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
    },
};

struct Freigabe
{
    void operator()(GError* e) const { g_error_free(e); }
    void operator()(SecretValue* v) const { secret_value_unref(v); }
    void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};

qint32 status(const GError* e)
{
    if (e->domain == SECRET_ERROR && e->code == SECRET_ERROR_IS_LOCKED)
        return Schluesselbund::gesperrt;
    if (e->domain == G_IO_ERROR && e->code == G_IO_ERROR_CANCELLED)
        return Schluesselbund::abgebrochen;
    // No session bus, no Secret Service on it, or it could not be started.
    if (e->domain == G_DBUS_ERROR || e->domain == G_IO_ERROR || e->domain == G_SPAWN_ERROR)
        return Schluesselbund::nichtVerfuegbar;
    return Schluesselbund::intern;
}

[[noreturn]] void wirf(GError* fehler)
{
    const std::unique_ptr<GError, Freigabe> halter(fehler);
    throw SchluesselbundFehler(fehler ? status(fehler) : Schluesselbund::intern);
}

bool istText(const QByteArray& wert)
{
    return !wert.contains('\0') && QString::fromUtf8(wert).toUtf8() == wert;
}

} // namespace

void SecretSchluesselbund::lege(
    const QString& dienst, const QString& konto, const QString& bezeichnung, const QByteArray& wert)
{
    const QByteArray d = dienst.toUtf8(), k = konto.toUtf8(), b = bezeichnung.toUtf8();
    const std::unique_ptr<SecretValue, Freigabe> wertObjekt(
        secret_value_new(wert.constData(), wert.size(), istText(wert) ? "text/plain" : "application/octet-stream"));
    GError* fehler = nullptr;
    // Storing with the same attributes replaces the existing item's secret in place
    // (CreateItem with replace), so a failure leaves the previous value intact.
    const gboolean ok
        = secret_password_store_binary_sync(&schema, SECRET_COLLECTION_DEFAULT, b.constData(), wertObjekt.get(),
            nullptr, &fehler, "service", d.constData(), "account", k.constData(), static_cast<char*>(nullptr));
    if (!ok || fehler)
        wirf(fehler);
}

std::optional<QByteArray> SecretSchluesselbund::lies(const QString& dienst, const QString& konto)
{
    const QByteArray d = dienst.toUtf8(), k = konto.toUtf8();
    GError* fehler = nullptr;
    const std::unique_ptr<SecretValue, Freigabe> wert(secret_password_lookup_binary_sync(
        &schema, nullptr, &fehler, "service", d.constData(), "account", k.constData(), static_cast<char*>(nullptr)));
    if (fehler)
        wirf(fehler);
    if (!wert)
        return std::nullopt;
    gsize laenge = 0;
    const gchar* daten = secret_value_get(wert.get(), &laenge);
    return QByteArray(daten, static_cast<qsizetype>(laenge));
}

void SecretSchluesselbund::loesche(const QString& dienst, const QString& konto)
{
    const QByteArray d = dienst.toUtf8(), k = konto.toUtf8();
    GError* fehler = nullptr;
    secret_password_clear_sync(
        &schema, nullptr, &fehler, "service", d.constData(), "account", k.constData(), static_cast<char*>(nullptr));
    if (fehler)
        wirf(fehler);
}

QStringList SecretSchluesselbund::konten(const QString& dienst)
{
    const QByteArray d = dienst.toUtf8();
    GError* fehler = nullptr;
    GList* liste = secret_password_search_sync(
        &schema, SECRET_SEARCH_ALL, nullptr, &fehler, "service", d.constData(), static_cast<char*>(nullptr));
    if (fehler)
        wirf(fehler);
    QStringList ergebnis;
    for (GList* e = liste; e; e = e->next) {
        const std::unique_ptr<GHashTable, Freigabe> attribute(
            secret_retrievable_get_attributes(SECRET_RETRIEVABLE(e->data)));
        if (const auto* konto = static_cast<const char*>(g_hash_table_lookup(attribute.get(), "account")))
            ergebnis.append(QString::fromUtf8(konto));
    }
    g_list_free_full(liste, g_object_unref);
    std::sort(ergebnis.begin(), ergebnis.end());
    ergebnis.erase(std::unique(ergebnis.begin(), ergebnis.end()), ergebnis.end());
    return ergebnis;
}

} // namespace pq
