// The main window's key table: every key the window gives a meaning to, as
// rows of the one keyboard path (KeyDispatcher), layer by layer.
#pragma once

class KeyDispatcher;
class MainWindow;

// Adds the rows; the window's number box, action bar, transfer keys and
// find field exist by then.
void AddWindowKeys(KeyDispatcher &keys, MainWindow &window);
