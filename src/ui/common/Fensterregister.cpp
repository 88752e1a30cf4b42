/*
 * Opens and tracks the program's secondary top-level windows. A static table of scenes gives each
 * id a title, a default size and the flags `gruppe` and `ohneDaten`, and registered factories
 * build the windows. Open windows are kept under a key that adds a value for grouped scenes.
 * `oeffne` brings back a live window or builds a new one. `setzeGesperrt` closes every tracked
 * window whose scene does not set `ohneDaten`, and also any window whose id is not in the table.
 */
#include "ui/common/Fensterregister.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

namespace pq {

const QList<Fensterregister::Szene>& Fensterregister::szenen()
{
    // Built once on first call; `szene` searches it linearly and returns nothing for an unknown
    // id.
    static const QList<Szene> alle {
        { diagramm(), {}, std::nullopt, true },
        { ueber(), QStringLiteral("Über Pennyquill"), std::nullopt, false, true },
        { handbuch(), QStringLiteral("Pennyquill-Handbuch"), std::nullopt, false, true },
        { empfaenger(), QStringLiteral("Empfänger"), std::nullopt, false },
        // The log holds the bank dialogues: names, IBANs and balances.
        { protokoll(), QStringLiteral("Protokoll"), QSize(900, 600), false },
        { einstellungen(), QStringLiteral("Einstellungen"), QSize(720, 560), false, true },
    };
    return alle;
}

std::optional<Fensterregister::Szene> Fensterregister::szene(const QString& id)
{
    for (const Szene& s : szenen())
        if (s.id == id)
            return s;
    return std::nullopt;
}

Fensterregister::Fensterregister(QObject* parent)
    : QObject(parent)
{
}

Fensterregister::~Fensterregister()
{
    // The windows are top-level and have no parent; they go with the registry.
    for (const QPointer<QWidget>& fenster : std::as_const(m_fenster))
        delete fenster.data();
}

void Fensterregister::registriere(const QString& id, Fabrik fabrik)
{
    // A second factory for the same id replaces the first.
    m_fabriken.insert(id, std::move(fabrik));
}

QString Fensterregister::schluessel(const QString& id, const std::optional<QString>& wert)
{
    const auto s = szene(id);
    // Single windows ignore the value: there is one of each.
    if (!s || !s->gruppe)
        return id;
    // The "=" separates an empty value from an absent one: id "a" gives "a\n=" for an empty value
    // and "a\n" for none. `section(u'\n', 0, 0)` recovers the id.
    return id + u'\n' + (wert ? u'=' + *wert : QString());
}

QWidget* Fensterregister::offen(const QString& id, const std::optional<QString>& wert) const
{
    return m_fenster.value(schluessel(id, wert)).data();
}

void Fensterregister::setzeGesperrt(bool gesperrt)
{
    m_gesperrt = gesperrt;
    // Unlocking only clears the flag; windows closed by the lock do not come back.
    if (!gesperrt)
        return;
    // The pointers are collected first and checked again, because closing a window can destroy it.
    QList<QPointer<QWidget>> zu;
    for (auto it = m_fenster.cbegin(); it != m_fenster.cend(); ++it) {
        const auto s = szene(it.key().section(u'\n', 0, 0));
        if (it.value() && !(s && s->ohneDaten))
            zu.append(it.value());
    }
    for (const QPointer<QWidget>& fenster : std::as_const(zu)) {
        if (!fenster)
            continue;
        fenster->close();
        // A window that would keep itself open goes all the same.
        if (fenster && fenster->isVisible()) {
            fenster->hide();
            fenster->deleteLater();
        }
    }
}

bool Fensterregister::bleibtBeimSperren(const QWidget& widget) const
{
    // Walks from the widget up through its parents; the first registered window found decides, and
    // a widget in no registered window does not stay.
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        for (auto it = m_fenster.cbegin(); it != m_fenster.cend(); ++it) {
            if (it.value().data() != w)
                continue;
            const auto s = szene(it.key().section(u'\n', 0, 0));
            return s && s->ohneDaten;
        }
    }
    return false;
}

QWidget* Fensterregister::oeffne(const QString& id, const std::optional<QString>& wert)
{
    const QString key = schluessel(id, wert);
    const auto s = szene(id);
    // While locked, a window with data neither opens nor comes back.
    if (!s || (m_gesperrt && !s->ohneDaten))
        return nullptr;
    // An entry whose window was deleted on close holds a null pointer, and a new window is built
    // in its place.
    if (QWidget* da = m_fenster.value(key).data()) {
        da->show();
        da->raise();
        da->activateWindow();
        return da;
    }
    const auto fabrik = m_fabriken.constFind(id);
    if (fabrik == m_fabriken.constEnd())
        return nullptr;
    QWidget* fenster = (*fabrik)(wert);
    // A factory returning null registers nothing.
    if (!fenster)
        return nullptr;
    // Closing deletes the window, which nulls its `QPointer` entry in the registry.
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    // Every secondary window closes with Escape and Ctrl+W, also where no window manager draws
    // a close button.
    for (const QKeySequence& taste : { QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W) }) {
        auto* schliessen = new QAction(fenster);
        schliessen->setObjectName(QStringLiteral("fensterSchliessen"));
        schliessen->setShortcut(taste);
        schliessen->setShortcutContext(Qt::WindowShortcut);
        connect(schliessen, &QAction::triggered, fenster, &QWidget::close);
        fenster->addAction(schliessen);
    }
    if (!s->titel.isEmpty())
        fenster->setWindowTitle(s->titel);
    if (s->standardgroesse)
        fenster->resize(*s->standardgroesse);
    else
        fenster->adjustSize();
    // Centred on first opening.
    if (QScreen* bildschirm = QGuiApplication::primaryScreen()) {
        QRect rahmen = fenster->frameGeometry();
        rahmen.moveCenter(bildschirm->availableGeometry().center());
        fenster->move(rahmen.topLeft());
    }
    m_fenster.insert(key, fenster);
    fenster->show();
    fenster->raise();
    Q_EMIT geoeffnet(id);
    return fenster;
}

} // namespace pq

#include "moc_Fensterregister.cpp"
