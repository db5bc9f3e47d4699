// Keeping the designed proportions when the window's font comes out taller
// or shorter than the one the form was laid out with.
#pragma once

class QWidget;

namespace cubic {

// The text height (line spacing) of the window's font on the design screen.
inline constexpr int kDesignTextHeight = 27;

// Scales the client size of `form` (its smallest size as well) and the
// place and size of each of its child widgets by text_height /
// kDesignTextHeight, each figure rounded to the nearest pixel. Does nothing when the two heights
// are equal. Example: at text height 54 a control at (56, 96) of 265 x 35 moves to (112, 192) and
// becomes 530 x 70.
void ScaleToTextHeight(QWidget& form, int text_height);

// The measured text height of the form's own font.
int MeasuredTextHeight(const QWidget& form);

}  // namespace cubic
