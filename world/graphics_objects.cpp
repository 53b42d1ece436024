// Definitions of the drawing objects and the texture table (see graphics_objects.h). All start
// null; LoadGraphics fills them, ReleaseGraphics empties them.
#include "world/graphics_objects.h"

#include <iterator>   // std::size

ID3DXSprite* g_sprite = nullptr;
ID3DXEffect* g_fontEffect = nullptr;

IDirect3DTexture9* g_texLit[1] = {};
IDirect3DTexture9* g_texGround[1] = {};
IDirect3DTexture9* g_texKeys[1] = {};
IDirect3DTexture9* g_texBgFlip[1] = {};
IDirect3DTexture9* g_texBgCircle[1] = {};
IDirect3DTexture9* g_texButton00[4] = {};
IDirect3DTexture9* g_texButton01[4] = {};
IDirect3DTexture9* g_texArrowUp[4] = {};
IDirect3DTexture9* g_texArrowDown[4] = {};
IDirect3DTexture9* g_texLoot[2] = {};
IDirect3DTexture9* g_texStore[2] = {};
IDirect3DTexture9* g_texAbandon[2] = {};
IDirect3DTexture9* g_texSlider[2] = {};
IDirect3DTexture9* g_texScroll[4] = {};
IDirect3DTexture9* g_texInvMenu[3] = {};
IDirect3DTexture9* g_texTabs[4] = {};
IDirect3DTexture9* g_texCoin[1] = {};


// Load order is row order, and within a row slot order.
const TextureSet kTextureSets[] = {
    {g_texLit, std::size(g_texLit), {"lit1.png"}},
    {g_texGround, std::size(g_texGround), {"gr01.png"}},
    {g_texKeys, std::size(g_texKeys), {"keys.png"}},
    {g_texBgFlip, std::size(g_texBgFlip), {"bg_flip.png"}},
    {g_texBgCircle, std::size(g_texBgCircle), {"bg_circle.png"}},
    {g_texButton00, std::size(g_texButton00), {"button00_1.png", "button00_2.png", "button00_3.png", "button00_4.png"}},
    {g_texButton01, std::size(g_texButton01), {"button01_1.png", "button01_2.png", "button01_3.png", "button01_4.png"}},
    {g_texArrowUp, std::size(g_texArrowUp), {"arrowup_1.png", "arrowup_2.png", "arrowup_3.png", "arrowup_4.png"}},
    {g_texArrowDown, std::size(g_texArrowDown),
     {"arrowdown_1.png", "arrowdown_2.png", "arrowdown_3.png", "arrowdown_4.png"}},
    {g_texLoot, std::size(g_texLoot), {"loot_1.png", "loot_2.png"}},
    {g_texStore, std::size(g_texStore), {"store_1.png", "store_2.png"}},
    {g_texAbandon, std::size(g_texAbandon), {"abandon_1.png", "abandon_2.png"}},
    {g_texSlider, std::size(g_texSlider), {"slider_1.png", "slider_2.png"}},
    {g_texScroll, std::size(g_texScroll),
     {"scroll_up.png", "scroll_down.png", "scroll_middle.png", "scroll_down2.png"}},
    {g_texInvMenu, std::size(g_texInvMenu), {"invmenu_up.png", "invmenu_down.png", "invmenu_middle.png"}},
    {g_texTabs, std::size(g_texTabs), {"hammer.png", "hammer2.png", "backpack.png", "backpack2.png"}},
    {g_texCoin, std::size(g_texCoin), {"coin.png"}},
};
const int kTextureSetCount = static_cast<int>(std::size(kTextureSets));

