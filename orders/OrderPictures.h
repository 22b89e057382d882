#pragma once
// The pictures of the order dialogs' bitmap buttons (favourites, best bid and ask, portfolio, the quote
// dialog's own-order lists).
#include "platform/ui/post/WinTypes.h"

#include <QImage>

inline constexpr UINT kOrderPictureFavourites = 5850;
inline constexpr UINT kOrderPictureUp = 5851;
inline constexpr UINT kOrderPictureDown = 5852;
inline constexpr UINT kOrderPicturePortfolio = 5860;
inline constexpr UINT kOrderPictureOwnOrders = 5920;

// The picture of the bitmap id, 12 x 12 pixels; any other id gives the portfolio's.
QImage OrderButtonPicture(UINT id);
