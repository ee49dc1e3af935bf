#pragma once

// Shows the busy cursor over the whole application for as long as it lives: long work on the main thread
// (saving or reading a large page) should not look like a hung window.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
