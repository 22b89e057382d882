/*
 * Holds the launcher's user-visible texts and puts a file name into those that have a place for
 * it. A caller fetches a text by id with LoadResourceString and, for texts 6 and 8, passes it
 * through FormatWithName, which also limits the length of the result. Both functions return new
 * strings and keep no state.
 */
#include "launcher/LauncherStrings.h"

std::string LoadResourceString(int id)
{
  switch (id) {
  case 2:
    // A \x escape takes in every hexadecimal digit that follows it. The letters p and u after the
    // escaped bytes end it, whereas a letter from a to f in that place would be read as part of
    // the number.
    return "Error occurred during current version updating. \xD0\x9Eperation failed. \xD0\xA1urrent version of Karvel "
           "Workstation available. Application will try to update on next start.\n"
           "Произошла ошибка во время обновления текущей версии Karvel Workstation. Обновление прекращено. Текущая "
           "версия сохранена в рабочем состоянии. При следующем запуске система попытается обновиться еще раз.";
  case 3:
    return "Error occurred during current version restoring. \xD0\x9Eperation failed. Please, try to reinstall current "
           "version Karvel Workstation manually.\n"
           "Произошла ошибка во время восстановления текущей версии Karvel Workstation. Восстановление прекращено. "
           "Попробуйте инсталлировать текущую версию самостоятельно с дистрибутивов.";
  case 4:
    return "Current version of Karvel Workstation restored successfully.\n"
           "Текущая версия Karvel Workstation восстановлена успешно.";
  case 5:
    return "New version of Karvel software is available on this computer.\n\nChange now?";
  case 6:
    // The name appears twice, once for each language, so this text must have both places filled.
    // The buttons it describes have to match the labels that UpdateFailureDialog gives to
    // FailureDialog::UpdateFailure.
    return "Внимание! Сбой при попытке обновления версии Рабочей станции KVZ. Невозможно обновить файл %s. Вероятно, "
           "он в данный момент используется какой-то другой программой.\r\n"
           "Нажатие Retry: Повторить попытку обновления\r\n"
           "Нажатие Rollback: Восстановить текущую версию\r\n"
           "Нажатие Abort: Выйти из программы для ручного восстановления версии\r\n\r\n\r\n"
           "Attention! Attempt to update current version failed. Unable to update file %s. Maybe this file in use by "
           "another application.\r\n\r\n"
           "Press Retry to repeat updating\r\n"
           "Press Rollback to restore current version of Karvel Workstation\r\n"
           "Press Abort to exit program for manual recovery.\n";
  case 7:
    return "Fatal error occured. Please reinstall Karvel Workstation manually.\n"
           "Произошла неисправимая ошибка. Проинсталлируйте Karvel Workstation вручную.";
  case 8:
    // Goes with the two buttons of FailureDialog::TargetBusy, Retry and Continue; like text 6 it
    // has a place for the name in each language.
    return "Внимание! Сбой при попытке обновления версии Рабочей станции KVZ. Невозможно обновить файл %s. Вероятно, "
           "он в данный момент используется какой-то другой программой.\r\n"
           "Нажатие Retry: Повторить попытку обновления\r\n"
           "Нажатие Continue: Продолжение работы в предыдущей версии\r\n\r\n\r\n"
           "Attention! Attempt to update current version failed. Unable to update file %s. Maybe this file in use by "
           "another application.\r\n\r\n"
           "Press Retry to repeat updating\r\n"
           "Press Continue for previous version usage";
  case 10:
    return "Due to lack of free disk space error occurred during current version updating. \xD0\x9Eperation failed. "
           "\xD0\xA1urrent version of Karvel Workstation available. Application will try to update on next start if "
           "you free up about 25Mb on your work disk.\n"
           "В связи с отсутствием дискового пространства произошла ошибка во время обновления текущей версии Karvel "
           "Workstation. Обновление прекращено. Текущая версия сохранена в рабочем состоянии. Освободите около 20Mb на "
           "Вашем рабочем диске. При следующем запуске система попытается обновиться еще раз.";
  default:
    return {};
  }
}

namespace {

// The texts were single-byte, one byte a character; here they are UTF-8, so the buffer's bound
// counts characters and never cuts one in two.
void CutToCharacters(std::string& text, std::size_t most)
{
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Skipping them means that only first
    // bytes are counted and that the cut falls on a character's start.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
      continue;
    // Compares before counting: at this point the number of characters already passed is tested,
    // so the cut happens at the first byte of the one that is too many.
    if (characters++ == most) {
      text.resize(i);
      return;
    }
  }
}

} // namespace

// Not a printf: only the two characters "%s" are special, and any other percent sign is copied as
// it stands. "A %s, B %s" with the name "x" gives "A x, B x".
std::string FormatWithName(const std::string& text, const std::string& name)
{
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t at = text.find("%s", pos);
    if (at == std::string::npos) {
      out.append(text, pos, std::string::npos);
      break;
    }
    out.append(text, pos, at - pos);
    out += name;
    // The search goes on in the original text, behind the placeholder. A name that itself contains
    // "%s" is therefore not expanded again, and the loop ends for any name.
    pos = at + 2;
  }
  // The limit applies to the finished text, so a long name pushes the end of the message out, not
  // the name's own tail alone.
  CutToCharacters(out, kMessageBufferCharacters);
  return out;
}
