#pragma once
// Reader of the Christ in Song (1908) hymn files: one Markdown file per hymn with the heading
// "## 234. MY SONG", the text in a ```txt block (stanzas "1." …, refrains "Chorus:" or
// "Refrain:", "[Chorus]" at the end of a stanza where the refrain is sung again) and a table of
// facts ("Title | My Song |", "Author | F. E. Belden", "Texts | Psalm 118:14 |").

#include <string>
#include <string_view>

#include "pack/writer/hymnal_writer.h"

namespace kalamo::pack {

// Throws SourceError naming the file (and line, where there is one) for a file without the
// numbered heading or without the ```txt block, or with a block that is never closed.
Hymn parseChristInSongHymn(std::string_view markdown, const std::string& file);

}  // namespace kalamo::pack
