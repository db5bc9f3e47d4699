// The icon's files for the desktop and for Windows, made from the pixels the
// window draws (resources/cubic_icon.h), so that every copy shows the same
// picture.
#pragma once

#include <string>

namespace cubic::icon {

// 32 x 32 PNG, 4-bit palette with the transparent colour first; stored
// without compression, so its bytes depend on the pixels alone.
std::string Png();

// Windows icon with one 32 x 32 image in the 16 standard colours (4 bits a
// pixel) and its transparency mask.
std::string Ico();

// The same pixels as squares, for the scalable hicolor icon.
std::string Svg();

}  // namespace cubic::icon
