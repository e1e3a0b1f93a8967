// The engine library's whole public interface: the exported C functions and
// the classes whose virtual operations callers reach by slot position.
// Each header declares one family; this one gathers them.
#pragma once

#include <brontel/export.h>
#include <brontel/ttime.h>
#include <brontel/setup.h>
#include <brontel/reporting.h>
#include <brontel/dialup.h>
#include <brontel/engine.h>
#include <brontel/storage.h>
#include <brontel/forum.h>
#include <brontel/mail.h>
#include <brontel/contributor.h>
#include <brontel/content.h>
#include <brontel/plain_text.h>
