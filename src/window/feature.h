#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace window {

class TMenuEntry;

// One entry a feature adds to the side menu.
struct TFeatureEntry
{
    const char* Name; // its action's object name
    QString Caption;
    std::function<void()> Execute; // runs once the menu has hidden
};

// A part of the side menu that a program adds to its window: the frame knows it only through this.
// What it needs of the program's results or of another feature it is given when it is made; the
// frame adds its entries under its own and tells it what happens to the window.
class IFeature
{
public:
    // Its entries, in the order the menu shows them; asked once, when the feature is added.
    virtual std::vector<TFeatureEntry> Entries() = 0;
    // The entries as the menu shows them, in the same order, once they are there.
    virtual void Added(const std::vector<TMenuEntry*>& entries) { static_cast<void>(entries); }
    // The window shows results that may differ from before: a refresh during a run, a run's end,
    // a file loaded, results cleared.
    virtual void ResultsShown() {}
    // The window is closing: the feature's own windows go with it.
    virtual void WindowClosing() {}

protected:
    ~IFeature() = default;
};

} // namespace window
