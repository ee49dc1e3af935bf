#pragma once

#include <QDialog>

// The application's name, version and what it is for. It stays open beside the main window until its own
// close control is used.
class AboutPanel : public QDialog
{
    Q_OBJECT

public:
    explicit AboutPanel(QWidget* window);

    // Shows the panel and raises it above the main window without taking the keyboard from it.
    void present();
};
