#pragma once
// The GStreamer side of the sound players, built as a module of its own (libbingo_sound.so,
// beside the program file). The sound engine loads it on its own thread once the window is on
// the screen, so that GStreamer and its libraries are neither loaded nor linked before the first
// frame. A plain C table: no C++ type, exception or Qt object crosses between the two.

#ifdef __cplusplus
extern "C" {
#endif

// What a pipeline reports, called on GStreamer's threads: the owner only hands it on.
typedef struct BingoSoundEvents {
    void* owner;
    void (*ended)(void* owner);       // the sound ran out
    void (*failed)(void* owner);      // an error; the pipeline plays no more
    void (*prerolled)(void* owner);   // loaded and paused, ready to play or move
} BingoSoundEvents;

typedef struct BingoSoundModule {
    int version;   // kBingoSoundModuleVersion
    // Starts GStreamer and loads every element the pipelines use; 0 when it cannot play at all.
    // With lookForOutput, *realOutput tells whether the automatic sink finds an audio output;
    // otherwise (or without one) the pipelines play on a silent sink that keeps time.
    int (*start)(int lookForOutput, int* realOutput);
    // A pipeline for the file (MPEG audio; id3Tagged when it begins with an ID3v2 tag), loading
    // paused at the start in the background; null when it cannot be built. Events go to events
    // (copied) until close.
    void* (*open)(const char* path, int id3Tagged, int realOutput, const BingoSoundEvents* events);
    int (*play)(void* pipeline);     // 0 when refused
    void (*pause)(void* pipeline);
    int (*rewind)(void* pipeline);   // seek to the start; 0 when refused
    int (*position)(void* pipeline, long long* ms);   // 0 while it cannot tell
    // Stops the pipeline's threads (no event comes after it returns) and frees it.
    void (*close)(void* pipeline);
} BingoSoundModule;

enum { kBingoSoundModuleVersion = 1 };

#define BINGO_SOUND_MODULE_FILE "libbingo_sound.so"
#define BINGO_SOUND_MODULE_ENTRY "bingo_sound_module"
typedef const BingoSoundModule* (*BingoSoundModuleEntry)(void);

#ifdef __cplusplus
}
#endif
