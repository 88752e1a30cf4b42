#include "ui/common/Dateidialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QListView>
#include <QTreeView>

#include <algorithm>

namespace pq::Dateidialog {

namespace {

// The file system model writes sizes and dates in the system's locale, which a desktop
// without a German one gives as "13 bytes" and "14 Dec": this view of it writes them in the
// program's.
class DeutscheAngaben : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* dateien = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !dateien || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex quelle = mapToSource(index);
        switch (index.column()) {
        case 1:
            return dateien->isDir(quelle) ? QVariant(QString()) : QVariant(QLocale().formattedDataSize(dateien->size(quelle)));
        case 3:
            return QLocale().toString(dateien->lastModified(quelle), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

} // namespace

void richteEin(QFileDialog& dialog)
{
    if (!dialog.testOption(QFileDialog::DontUseNativeDialog))
        return; // the desktop's own dialog speaks the desktop's language
    dialog.setProxyModel(new DeutscheAngaben(&dialog));
    // Qt's place list starts narrower than its own "Computer" in a larger font.
    if (auto* orte = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
        const int text = orte->fontMetrics().horizontalAdvance(QStringLiteral("Computer"));
        const int symbol = std::max(orte->iconSize().width(), orte->fontMetrics().height() + 4);
        orte->setMinimumWidth(text + symbol + 40);
    }
    // Qt sizes the detail view's columns by English sample texts, which German sizes and
    // dates outgrow, the more so in a larger font: they fit what the folder shows once read.
    auto* baum = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* modell = dialog.findChild<QFileSystemModel*>();
    if (baum && modell) {
        QObject::connect(modell, &QFileSystemModel::directoryLoaded, baum, [baum] {
            for (int spalte = 1; spalte < baum->header()->count(); ++spalte)
                baum->resizeColumnToContents(spalte);
        });
    }
}

} // namespace pq::Dateidialog
