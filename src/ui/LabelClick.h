#pragma once

#include <functional>

class QLabel;

// A label has no clicked signal: this runs `handler` when the left mouse button is released
// over the label (the release is taken, nothing else sees it).
void connectClick(QLabel *label, std::function<void()> handler);
