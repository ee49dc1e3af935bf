#pragma once

#include <QDialog>

// The application's name, version and what it is for. It stays open beside the main window until its own
// close control is used.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* window);

    // Shows the dialog and raises it above the main window without taking the keyboard from it.
    void present();
};
