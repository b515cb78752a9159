@echo off
rem Removes what install.cmd put in place for the current user: the plug-in, the native
rem messaging host and their registrations. The identifier that the plug-in stored
rem belongs to the user's profile and is left alone.
rem   uninstall.cmd [/quiet]   /quiet: no pause at the end (for scripts)
setlocal EnableExtensions DisableDelayedExpansion

set "PLUGINS_KEY=HKCU\Software\MozillaPlugins"
set "PLUGIN_KEY=%PLUGINS_KEY%\@VLM_PLUGIN_ID@"
set "HOST_NAME=@VLM_HOST_NAME@"
set "QUIET="
if /i "%~1"=="/quiet" set "QUIET=1"

if not defined APPDATA goto :no_profile
set "VENDOR_DIR=%APPDATA%\@VLM_INSTALL_FOLDER_PARENT@"
set "TARGET_DIR=%APPDATA%\@VLM_INSTALL_FOLDER@"
rem The files install put in TARGET_DIR. Names only: the folder, which comes from the
rem user's environment and may hold & ( ) ^, stays inside the quotes of each use.
set FILES="npvl_marker.dll" "vl_marker_host.exe" "%HOST_NAME%.chromium.json" "%HOST_NAME%.firefox.json"

rem Nothing is removed while a browser holds one of the files, so that a refused run
rem leaves the install whole; and the registrations go before the files, so that a
rem file that cannot be deleted after all is never left registered.
rem A file that cannot be opened for writing is in use: Windows refuses that for a
rem running program and a loaded DLL. Opening it to append writes nothing.
set "IN_USE="
for %%F in (%FILES%) do (
  if exist "%TARGET_DIR%\%%~F" (
    set "WRITABLE="
    set "WRITABLE=1" >>"%TARGET_DIR%\%%~F" 2>nul
    if not defined WRITABLE call set "IN_USE=%%IN_USE%% %%~F"
  )
)
if defined IN_USE goto :files_in_use

reg query "%PLUGIN_KEY%" >nul 2>&1
if errorlevel 1 goto :registration_gone
reg delete "%PLUGIN_KEY%" /f >nul 2>&1
if errorlevel 1 goto :registry_failed
:registration_gone
rem The MozillaPlugins key goes too when no other plug-in or value is left in it.
call :remove_key_if_empty "HKEY_CURRENT_USER\Software\MozillaPlugins"

rem The host's registrations, and the keys above them that install created, when empty.
for %%K in (@VLM_BROWSER_KEYS@) do (
  reg delete "HKCU\Software\%%~K\NativeMessagingHosts\%HOST_NAME%" /f >nul 2>&1
  call :remove_key_if_empty "HKEY_CURRENT_USER\Software\%%~K\NativeMessagingHosts"
  call :remove_key_if_empty "HKEY_CURRENT_USER\Software\%%~K"
)
for %%K in (@VLM_BROWSER_PARENT_KEYS@) do call :remove_key_if_empty "HKEY_CURRENT_USER\Software\%%~K"

for %%F in (%FILES%) do (
  if exist "%TARGET_DIR%\%%~F" del /f /q "%TARGET_DIR%\%%~F" >nul 2>&1
  if exist "%TARGET_DIR%\%%~F" goto :file_left
)
rem Folders go only when empty, so nothing else that lives there is touched.
if exist "%TARGET_DIR%\" rd "%TARGET_DIR%" 2>nul
if exist "%VENDOR_DIR%\" rd "%VENDOR_DIR%" 2>nul

setlocal EnableDelayedExpansion
echo vl_marker is removed for !USERNAME!. Restart your browser to unload it.
endlocal
set "STATUS=0"
goto :end

:no_profile
echo uninstall: APPDATA is not set, so there is no user profile to remove from.
set "STATUS=1"
goto :end

:files_in_use
setlocal EnableDelayedExpansion
echo uninstall: in use in !TARGET_DIR!:!IN_USE!
endlocal
echo A browser is running the host or has loaded the plug-in. Close every browser
echo window (@VLM_BROWSER_NAMES@ or any other), then run uninstall.cmd again.
echo Nothing was removed.
set "STATUS=1"
goto :end

:file_left
setlocal EnableDelayedExpansion
echo uninstall: the registrations are removed, but a file in !TARGET_DIR! is in use.
endlocal
echo Close every browser window and run uninstall.cmd again to remove the files.
set "STATUS=1"
goto :end

:registry_failed
echo uninstall: could not remove the registration %PLUGIN_KEY%
set "STATUS=1"
goto :end

:end
if not defined QUIET pause
exit /b %STATUS%

:remove_key_if_empty
rem Deletes the registry key %1 (full root name) when it holds no value and no subkey.
reg query "%~1" >nul 2>&1
if errorlevel 1 exit /b 0
set "KEY_IN_USE="
for /f "delims=" %%L in ('reg query "%~1" 2^>nul') do (
  if /i not "%%L"=="%~1" set "KEY_IN_USE=1"
)
if not defined KEY_IN_USE reg delete "%~1" /f >nul 2>&1
exit /b 0
