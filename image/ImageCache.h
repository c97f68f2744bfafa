// The image cache: every IMG picture, once decoded, is kept in "Data\%08X.dat"
// in the program's folder and read from there; the tinted card sheet exists only
// as such a file. A file is checked before it is used and rebuilt when it does
// not check out; it is always written whole, in one step.
#pragma once

#include "image/Dib.h"
#include "image/ImgDecoder.h"

// Bitmap 204 and its tint, the sheet shared as image 800.
enum { kTintedSheetId = 204, kTintRed = 0, kTintGreen = -10, kTintBlue = -10 };

// The target becomes a 16-bit image of IMG picture id (or the tinted sheet for
// 204), read from its cache file, which is built first when it is missing or
// does not fit the picture (its size, depth, colours and length, as the
// resource says them). A file that cannot be written leaves the picture made
// from the resource. FALSE leaves the target as it was.
BOOL LoadImgResource(CDib& target, int id);
BOOL LoadCachedImage(CImgDecoder& decoder, CDib& target, int id);
// Decodes IMG resource id and writes its cache file.
BOOL BuildImageCache(CImgDecoder& decoder, int id);
BOOL PrebuildImageCache(int id);
// The tinted 24-bit copy of BITMAP resource id, written as its cache file.
BOOL BuildTintedBitmapCache(int id, int dRed, int dGreen, int dBlue);
BOOL DeleteFilePath(CString path);
// The "/REGIST" build: every IMG picture but the title picture, then the tinted
// sheet, after the stale temporaries are swept.
void BuildRegistImageCaches();
// Removes the temporaries that writers killed during a cache write left in
// Data; returns how many.
int RemoveStaleCacheTemps();

// "Data\%08X.dat" in the cache's folder.
CString ImageCachePath(int id);
// The folder the cache files are kept under: the program's cache folder (see
// util/ProgramFolders.h), unless a test points it elsewhere (an empty folder
// goes back to the program's). Empty when no folder is known.
void SetImageCacheFolder(const CString& folder);

// Checks a cache file image of size bytes: N from 40 to 1064, the header of an
// 8-bit (IMG) or 24-bit (tinted) picture, the rows all present.
bool CheckImageCacheFile(const BYTE* file, size_t size);
