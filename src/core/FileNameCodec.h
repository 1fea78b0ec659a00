// File and folder names are bytes on this system. Qt turns them into text
// with the locale's codec, and its UTF-8 codec replaces bytes that are not
// UTF-8 (a folder named in Latin-1, say) by U+FFFD: the name can no longer
// be opened, and a folder made from it is another folder. The codec
// installed here is UTF-8 that keeps such bytes, each as one code point
// U+DC80..U+DCFF, and gives the same bytes back when the text is encoded.
#pragma once

// Makes the byte-keeping codec the locale's codec when the locale is UTF-8
// (other locales map every byte already). Call before the application
// object reads its arguments.
void UseByteExactFileNames();
