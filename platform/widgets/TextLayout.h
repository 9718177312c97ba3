#pragma once
// Horizontal alignment and vertical layout of a control's text.

namespace platform {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

} // namespace platform
