#pragma once
// The product picture of the main menu and the icon of the about box, drawn rather than shipped.

#include <QPixmap>

namespace core {

QPixmap productPicture(int side);

} // namespace core
