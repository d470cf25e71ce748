#include "platform/loader/platform_library_imports.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace qv::platform {
namespace {

struct Relro {
  ElfW(Addr) base = 0;
  ElfW(Addr) start = 0;
  ElfW(Addr) end = 0;
};

// The library's read-only-after-relocation range: its import slots there are made writable for
// the rewrite and read-only again after it.
int findRelro(dl_phdr_info* info, size_t, void* data) {
  auto* relro = static_cast<Relro*>(data);
  if (info->dlpi_addr != relro->base) return 0;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type == PT_GNU_RELRO) {
      relro->start = info->dlpi_addr + header.p_vaddr;
      relro->end = relro->start + header.p_memsz;
    }
  }
  return 1;
}

// glibc relocates the dynamic section's addresses in place; other loaders leave them as offsets.
ElfW(Addr) absolute(ElfW(Addr) base, ElfW(Addr) value) { return value < base ? base + value : value; }

bool writeSlot(ElfW(Addr) slot, void* replacement, const Relro& relro) {
  const auto page = static_cast<ElfW(Addr)>(sysconf(_SC_PAGESIZE));
  const ElfW(Addr) first = slot & ~(page - 1);
  const bool protectedSlot = slot >= relro.start && slot < relro.end;
  if (protectedSlot && mprotect(reinterpret_cast<void*>(first), page, PROT_READ | PROT_WRITE) != 0) return false;
  std::memcpy(reinterpret_cast<void*>(slot), &replacement, sizeof replacement);
  if (protectedSlot) mprotect(reinterpret_cast<void*>(first), page, PROT_READ);
  return true;
}

}  // namespace

bool redirectLibraryImport(void* handle, const char* symbol, void* replacement) {
  link_map* map = nullptr;
  if (handle == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_ld == nullptr) {
    return false;
  }
  const ElfW(Addr) base = map->l_addr;
  const ElfW(Sym)* symbols = nullptr;
  const char* names = nullptr;
  const ElfW(Rela)* tables[2] = {nullptr, nullptr};
  std::size_t sizes[2] = {0, 0};
  for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
    switch (entry->d_tag) {
      case DT_SYMTAB: symbols = reinterpret_cast<const ElfW(Sym)*>(absolute(base, entry->d_un.d_ptr)); break;
      case DT_STRTAB: names = reinterpret_cast<const char*>(absolute(base, entry->d_un.d_ptr)); break;
      case DT_JMPREL: tables[0] = reinterpret_cast<const ElfW(Rela)*>(absolute(base, entry->d_un.d_ptr)); break;
      case DT_PLTRELSZ: sizes[0] = entry->d_un.d_val; break;
      case DT_RELA: tables[1] = reinterpret_cast<const ElfW(Rela)*>(absolute(base, entry->d_un.d_ptr)); break;
      case DT_RELASZ: sizes[1] = entry->d_un.d_val; break;
      default: break;
    }
  }
  if (symbols == nullptr || names == nullptr) return false;
  Relro relro;
  relro.base = base;
  dl_iterate_phdr(findRelro, &relro);
  bool rewritten = false;
  for (int t = 0; t < 2; ++t) {
    if (tables[t] == nullptr) continue;
    for (std::size_t i = 0; i < sizes[t] / sizeof(ElfW(Rela)); ++i) {
      const ElfW(Rela)& relocation = tables[t][i];
      const auto type = ELF64_R_TYPE(relocation.r_info);
      if (type != R_X86_64_JUMP_SLOT && type != R_X86_64_GLOB_DAT) continue;
      const ElfW(Sym)& entry = symbols[ELF64_R_SYM(relocation.r_info)];
      if (std::strcmp(names + entry.st_name, symbol) != 0) continue;
      rewritten = writeSlot(base + relocation.r_offset, replacement, relro) || rewritten;
    }
  }
  return rewritten;
}

}  // namespace qv::platform
