#pragma once

// The texts that the windows show, in UTF-8, one copy for every front end.
namespace gui {

// The task bar's text and every error box's caption; the main window's own
// caption differs ("Razidediz UNIX -> DOS").
inline constexpr const char* kApplicationTitle = "Razidediz UNIX->DOS";

// The main window.
inline constexpr const char* kMainCaption = "Razidediz UNIX -> DOS";
inline constexpr const char* kConvertCaption = "Konwertuj";
inline constexpr const char* kEndCaption = "Koniec";
inline constexpr const char* kChooseCaption = "Wybierz";
inline constexpr const char* kSourceFilesCaption = "Pliki źródłowe";
inline constexpr const char* kNoFolderMessage = "Brak katalogu z plikami do konwersji!";
inline constexpr const char* kErrorDialogCaption = "Error";
inline constexpr const char* kAllConvertedMessage = "Wszystkie pliki poprawione!";
inline constexpr const char* kInformationCaption = "Informacja";

// The folder selection window.
inline constexpr const char* kFolderCaption = "Folder or single file selection";
inline constexpr const char* kSelectCaption = "Select";
inline constexpr const char* kAbortCaption = "Abort";
inline constexpr const char* kSelectedFolderCaption = "Selected Folder";
inline constexpr const char* kFoldersCaption = "Folders:";
inline constexpr const char* kFilesCaption = "Files:";
inline constexpr const char* kDriveCaption = "Drive:";

// What assistive technology says for the main window's controls that show
// no words of their own: the progress bar, and the version label with its
// bare number ("Wersja 1.00", with the description).
inline constexpr const char* kProgressName = "Postęp konwersji";
inline constexpr const char* kVersionNamePrefix = "Wersja ";
inline constexpr const char* kVersionDescription = "Numer wersji programu";

// What assistive technology says of the folder selection window's file
// list besides its name: how many files it holds ("3 files").
inline constexpr const char* kNoFilesDescription = "No files";
inline constexpr const char* kOneFileDescription = "1 file";
inline constexpr const char* kFilesDescriptionSuffix = " files";

// The names of the message boxes' icons, which tell the kind of a box whose
// caption does not (the error box's is the application title).
inline constexpr const char* kErrorIconName = "Błąd";
inline constexpr const char* kInformationIconName = "Informacja";

// The one button of every message box.
inline constexpr const char* kOkCaption = "OK";

} // namespace gui
