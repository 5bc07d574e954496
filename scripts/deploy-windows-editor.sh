# Sourced by scripts/build-windows.sh: puts beside the Windows editor what
# it needs to start on a machine that has no Qt: the DLLs it imports, in
# turn (found in the cross-built Qt and in the compiler's runtime), the
# platform and style plugins, qt.conf and Qt's Russian texts; and writes the
# installer's fragment that installs all of it with a Start-menu entry.
# Uses $gui_prefix and $triplet of build-windows.sh.

# Folders where a DLL that is not part of Windows is found.
dll_folders() {
  printf '%s\n' "$gui_prefix/bin" "$(dirname "$($triplet-g++-posix -print-file-name=libstdc++-6.dll)")" \
    "$(dirname "$($triplet-g++-posix -print-file-name=libwinpthread-1.dll)")"
}

# Copies into $2 each DLL that $1 imports and that is not Windows' own, and
# what those import in turn.
copy_imported_dlls() {  # program-or-dll folder
  local name folder found
  while read -r name; do
    [ -e "$2/$name" ] && continue
    found=
    while read -r folder; do
      [ -e "$folder/$name" ] && found=$folder/$name && break
    done < <(dll_folders)
    [ -n "$found" ] || continue  # a DLL of Windows
    cp "$found" "$2/"
    $triplet-strip --strip-unneeded "$2/$name"
    copy_imported_dlls "$2/$name" "$2"
  done < <($triplet-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p')
}

deploy_editor() {  # editor.exe out
  local out=$2 plugin
  cp "$1" "$out/"
  $triplet-strip --strip-unneeded "$out/$(basename "$1")"  # the debugging symbols of the libraries in it
  copy_imported_dlls "$1" "$out"
  # The Windows platform, the native style and the sound through Media
  # Foundation; the editor's images are PNG, which Qt reads without a plugin.
  for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll multimedia/windowsmediaplugin.dll; do
    mkdir -p "$out/plugins/$(dirname "$plugin")"
    cp "$gui_prefix/plugins/$plugin" "$out/plugins/$plugin"
    $triplet-strip --strip-unneeded "$out/plugins/$plugin"
    copy_imported_dlls "$out/plugins/$plugin" "$out"
  done
  # Qt looks for its plugins and texts beside the program.
  printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$out/qt.conf"
  mkdir -p "$out/translations"
  cp /usr/share/qt6/translations/qtbase_ru.qm "$out/translations/"
}

# The installer's fragment (wixl) for the editor and the files beside it,
# every file in a component of its own under INSTALLDIR; an empty group
# when the tool was built alone.
editor_fragment() {  # out
  python3 - "$1" <<'PY'
import os, sys, uuid
from xml.sax.saxutils import quoteattr

out = sys.argv[1]
editor = os.path.join(out, "orvanel-dat-editor.exe")
namespace = uuid.UUID("0b0e6c3e-8f57-4d0c-9a51-8a3c59f0d2a1")
ids = {}

def ident(kind, path):
    key = kind + "_" + "".join(c if c.isalnum() else "_" for c in path)
    return ids.setdefault(key, key[:60] + "_" + uuid.uuid5(namespace, key).hex[:8])

def open_with(editor):
    """The registry values that put the editor into "Open with" of the
    tables' extensions, .dat and .htm, through a ProgId and the
    Applications key, without becoming their default program."""
    classes = "Software\\Classes"
    progid = "OrvanelDatEditor.Table"
    command = quoteattr(f'"{editor}" "%1"')
    application = f"{classes}\\Applications\\orvanel-dat-editor.exe"
    def value(key, text, name=None):
        named = f" Name={quoteattr(name)}" if name is not None else ""
        return f'<RegistryValue Root="HKLM" Key="{key}"{named} Type="string" Value={text}/>'
    rows = [value(f"{classes}\\{progid}", quoteattr("Таблица игры Orvanel")),
            value(f"{classes}\\{progid}\\DefaultIcon", quoteattr(f'"{editor}",0')),
            value(f"{classes}\\{progid}\\shell\\open\\command", command),
            value(application, quoteattr("Orvanel Dat Editor"), "FriendlyAppName"),
            value(f"{application}\\shell\\open\\command", command)]
    for extension in (".dat", ".htm"):
        rows.append(value(f"{classes}\\{extension}\\OpenWithProgids", '""', progid))
        rows.append(value(f"{application}\\SupportedTypes", '""', extension))
    return rows

lines = ['<?xml version="1.0" encoding="utf-8"?>',
         '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">', '<Fragment>']
components = []

def folder(relative, depth):
    here = os.path.join(out, relative)
    for name in sorted(os.listdir(here)):
        path = os.path.join(relative, name) if relative else name
        if os.path.isdir(os.path.join(out, path)):
            lines.append('  ' * depth + f'<Directory Id="{ident("dir", path)}" Name={quoteattr(name)}>')
            folder(path, depth + 1)
            lines.append('  ' * depth + '</Directory>')
            continue
        if not relative and (name == "orvanel-dat.exe" or name.endswith(".msi") or name.endswith(".wxs")):
            continue
        component = ident("component", path)
        components.append(component)
        guid = uuid.uuid5(namespace, "component " + path)
        lines.append('  ' * depth + f'<Component Id="{component}" Guid="{guid}" Win64="yes">')
        lines.append('  ' * depth + f'  <File Id="{ident("file", path)}" Source={quoteattr("./" + path)} KeyPath="yes"/>')
        if path == "orvanel-dat-editor.exe":
            # Not advertised: a plain link to the program.
            lines.append('  ' * depth + '  <Shortcut Id="EditorStartMenu" Directory="ProgramMenuFolder" '
                         'Name="Orvanel Dat Editor" Description="Редактор таблиц игры" '
                         f'Target="[#{ident("file", path)}]" WorkingDirectory="INSTALLDIR" '
                         'Icon="OrvanelDatEditor.ico" IconIndex="0"/>')
            lines.extend('  ' * depth + '  ' + line for line in open_with(f"[#{ident('file', path)}]"))
        lines.append('  ' * depth + '</Component>')

if os.path.exists(editor):
    lines.append('<DirectoryRef Id="INSTALLDIR">')
    folder("", 1)
    lines.append('</DirectoryRef>')
lines.append('<ComponentGroup Id="Editor">')
lines.extend(f'  <ComponentRef Id="{c}"/>' for c in components)
lines.append('</ComponentGroup>')
lines += ['</Fragment>', '</Wix>']
print("\n".join(lines))
PY
}
