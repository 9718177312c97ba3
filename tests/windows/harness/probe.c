/* What a Windows program finds in tests/support/with-wine, one question per argument:
 *   codepage  prints the ANSI and OEM code pages
 *   faces     prints the Japanese (Shift-JIS) font faces, one a line
 *   tone      plays a second of 440 Hz through winmm and returns when it has played */
#include <windows.h>
#include <mmsystem.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int CALLBACK face(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD type, LPARAM count)
{
    (void)metric;
    (void)type;
    /* "@" faces are the same faces set vertically. */
    if (font->lfFaceName[0] != L'@') {
        char name[LF_FACESIZE * 3];
        WideCharToMultiByte(CP_UTF8, 0, font->lfFaceName, -1, name, sizeof name, NULL, NULL);
        printf("%s\n", name);
        ++*(int*)count;
    }
    return 1;
}

static int tone(void)
{
    enum { rate = 44100, frames = rate, header = 44 };
    const DWORD data = frames * 2 * 2;
    unsigned char* wave = malloc(header + data);
    if (!wave)
        return 1;
    const DWORD riff = 36 + data, fmtSize = 16, byteRate = rate * 4, sampleRate = rate;
    const WORD pcm = 1, channels = 2, align = 4, bits = 16;
    memcpy(wave, "RIFF", 4);
    memcpy(wave + 4, &riff, 4);
    memcpy(wave + 8, "WAVEfmt ", 8);
    memcpy(wave + 16, &fmtSize, 4);
    memcpy(wave + 20, &pcm, 2);
    memcpy(wave + 22, &channels, 2);
    memcpy(wave + 24, &sampleRate, 4);
    memcpy(wave + 28, &byteRate, 4);
    memcpy(wave + 32, &align, 2);
    memcpy(wave + 34, &bits, 2);
    memcpy(wave + 36, "data", 4);
    memcpy(wave + 40, &data, 4);
    short* samples = (short*)(wave + header);
    for (int i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] = (short)(12000 * sin(2 * 3.14159265358979 * 440 * i / rate));
    const BOOL played = PlaySoundW((LPCWSTR)wave, NULL, SND_MEMORY | SND_SYNC);
    free(wave);
    return played ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "codepage") == 0) {
        printf("%u %u\n", GetACP(), GetOEMCP());
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "faces") == 0) {
        HDC screen = GetDC(NULL);
        LOGFONTW wanted = {0};
        wanted.lfCharSet = SHIFTJIS_CHARSET;
        int count = 0;
        EnumFontFamiliesExW(screen, &wanted, face, (LPARAM)&count, 0);
        ReleaseDC(NULL, screen);
        return count > 0 ? 0 : 1;
    }
    if (argc == 2 && strcmp(argv[1], "tone") == 0)
        return tone();
    fprintf(stderr, "usage: probe codepage|faces|tone\n");
    return 2;
}
