/*
 * Builds a small non-modal dialog with the application's name in a larger bold font, its version,
 * a word-wrapped description and a Close button. present() shows it and brings it to the front.
 */
#include "app/AboutDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* window) : QDialog(window)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(tr("About Rizava"));
    // Not modal, and shown without activation, so the main window keeps the keyboard while the
    // dialog stays open beside it.
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("Rizava"), this);
    name->setObjectName(QStringLiteral("aboutName"));
    QFont large = name->font();
    // The name is 1.6 times the label's default size, so a 10 pt default becomes 16 pt bold.
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    name->setFont(large);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    auto* version = new QLabel(tr("Version %1").arg(QApplication::applicationVersion()), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    layout->addWidget(version, 0, Qt::AlignHCenter);
    auto* description =
        new QLabel(tr("Make your own start page of favourite web sites: gather links in "
                      "orbels, give each link its icon, and open the page in your web browser."),
                   this);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    layout->addWidget(description);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button emits rejected, which closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    // The fixed width sets where the description wraps.
    setFixedWidth(360);
}

void AboutDialog::present()
{
    show();
    raise();
}
