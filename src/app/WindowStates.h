#pragma once

class MainWindow;
class OrbelProfile;

// What the window shows about the document's state: the window's title.
namespace WindowStates {

// The window's title: "Name — Rizava" for a page with a place (its folder's name without the type),
// "Rizava" for one never saved, each with the unsaved mark while there are unsaved changes.
void updateWindowTitle(MainWindow& window, const OrbelProfile* profile);

} // namespace WindowStates
