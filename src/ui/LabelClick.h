#pragma once

#include <functional>

class QLabel;

// A label has no clicked signal: this runs `handler` when the left mouse button is released
// over the label (the release is taken, nothing else sees it), or when Space or Enter is pressed
// while it has the focus: the label takes the focus by Tab and by click, and shows it.
void connectClick(QLabel *label, std::function<void()> handler);
