#pragma once

namespace zorvatel::platform {

// The program's maker, K.R.T., is a made-up company, and so are its numbers
// and addresses: they must reach nobody.
//
// The telephone/fax number: since 2002 every Czech national number has nine
// digits and begins with 1 to 9 (1 for short codes); no number begins with
// 0, so a number of the form +420 0xx xxx xxx cannot be any subscriber's.
inline constexpr char makerPhoneFax[] = "+420 012 345 678";

} // namespace zorvatel::platform
