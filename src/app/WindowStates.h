#pragma once

class MainWindow;
class OrbelProfile;

// What the window shows about the document's state: which document
// commands are possible, and the window's title.
namespace WindowStates {

// Enables the document menu items and the load page button for profile (null: no profile). While
// grabbing, the commands that would replace the page (New, Open, Close, Revert, Quit) are off.
void updateMenu(MainWindow& window, const OrbelProfile* profile, bool grabbing = false);
// The window's title: "Name — Rizava" for a page with a place (its folder's name without the type),
// "Rizava" for one never saved, each with the unsaved mark while there are unsaved changes.
void updateWindowTitle(MainWindow& window, const OrbelProfile* profile);

} // namespace WindowStates
