#pragma once
// The data folder and the roster file: start-up load or creation, reload, and the editor's load
// and save.

#include "platform/core/TextFile.h"

#include <QString>
#include <QStringList>

namespace app {

// The data folder, without a separator at the end; set once by RosterStartup.
extern QString gDataFolder;

// The per-user folder that holds the data folder.
QString GetAppDataFolder();

// gDataFolder followed by the roster file's name. Throws PathError while gDataFolder is unset,
// so no roster is read or written before start-up has settled it.
QString RosterFilePath();

// Settles gDataFolder, creates it if missing, and loads the roster into Fsl, or creates the
// roster file with the single entry "幹事".
void RosterStartup(QStringList& Fsl);

// Empties Fsl and loads it again from the roster file.
void RosterReload(QStringList& Fsl);

// The roster file's text with every line break made CR LF, for the editor. The encoding found
// is stored in `encoding` before the text is decoded; the file's bytes go to `read` when given.
QString EditorLoad(platform::TEncoding& encoding, QByteArray* read = nullptr);

// Whether anything is at the roster path (a file, or a link that leads somewhere), readable or
// not; false also while the data folder is unsettled.
bool RosterIsThere();

// Writes the editor's text unchanged in the remembered encoding.
void EditorSave(const QString& text, platform::TEncoding encoding);

} // namespace app
