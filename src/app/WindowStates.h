#pragma once

class LinkTableDataSource;
class MainWindow;
class OrbelProfile;
class OrbelTableDataSource;

// What the window shows about the document's state: the hints over empty tables, which document
// commands are possible, and the window's title.
namespace WindowStates {

// At most one hint: the orbel hint while there are no orbels, the link hint while there are orbels
// but the link table shows none.
void updateHints(MainWindow& window, const OrbelTableDataSource& orbels, const LinkTableDataSource& links);
// Enables the document menu items and the load page button for profile (null: no profile). While
// grabbing, the commands that would replace the page (New, Open, Close, Revert, Quit) are off.
void updateMenu(MainWindow& window, const OrbelProfile* profile, bool grabbing = false);
// The window's title: "Name — Rizava" for a page with a place (its folder's name without the type),
// "Rizava" for one never saved, each with the unsaved mark while there are unsaved changes.
void updateWindowTitle(MainWindow& window, const OrbelProfile* profile);

} // namespace WindowStates
