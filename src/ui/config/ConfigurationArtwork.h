// The configuration dialog's own pictures: the page buttons of its tool bar,
// its logo, and the Save and Cancel buttons.
#pragma once

#include <QIcon>

class ImageList;

namespace ConfigurationArtwork
{
// Tool-bar pictures, one per page in tool-bar order (account, codecs,
// devices, advanced, network, general).
const ImageList &imlConfigToolbar();
// The logo of the top panel.
const ImageList &imlConfigLogo();
// A green tick and a red cross.
QIcon SaveIcon();
QIcon CancelIcon();
}  // namespace ConfigurationArtwork
