#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Shown on the main window after a page was saved under a new name: where the page file is, so the user
// can find it or set it as the browser's start page.
class SaveWarningPanel : public QDialog
{
    Q_OBJECT

public:
    explicit SaveWarningPanel(QWidget* window);

    QLineEdit* saveWarningPanelTextField = nullptr;
    QPushButton* closeButton = nullptr;
};
