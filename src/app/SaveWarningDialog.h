#pragma once

#include <QDialog>

class QLineEdit;

// Shown on the main window after a page was saved under a new name: where the page file is, so the user
// can find it or set it as the browser's start page. Its Close button hides it.
class SaveWarningDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SaveWarningDialog(QWidget* window);

    // The page file shown, ready to be selected and copied.
    QString pagePath() const;
    void setPagePath(const QString& path);

private:
    QLineEdit* m_pathEdit;
};
