#pragma once

class QIcon;

// The small line icons of the shell's own controls, drawn in code: they look the same
// whatever icon theme the desktop has, and cost no icon-theme look-up at start-up.
enum class Glyph {
    Search,   // magnifier of the navigation filter box
    Clear,    // cross that empties the filter box
    Collapse, // chevron of the expand-or-collapse-all command
    Menu,     // three lines of the commands menu
    Home,     // house of the home page command
};

QIcon glyphIcon(Glyph glyph);
