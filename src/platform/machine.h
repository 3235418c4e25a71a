#pragma once

#include "platform/audit_log.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/printer.h"
#include "platform/programs.h"
#include "platform/speaker.h"
#include "platform/video_bios.h"
#include "platform/video_memory.h"

namespace qv {

// Everything the system may touch of the machine under it.
struct Machine {
  VideoMemory& video;
  VideoBios& videoBios;
  Keyboard& keyboard;
  Mouse& mouse;
  Clock& clock;
  Disk& disk;
  // The files of this login alone, its batch file and its current-user slot:
  // under the launcher a private directory of the run, otherwise the data
  // directory itself (the same disk as `disk`).
  Disk& session;
  Dos& dos;
  Programs& programs;
  Printer& printer;
  Speaker& speaker;
  // The record of logons and of what ran; a machine that keeps none has this one.
  AuditLog& audit = AuditLog::none();
};

}  // namespace qv
