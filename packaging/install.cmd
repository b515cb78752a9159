@echo off
rem Installs vl_marker for the current user, without administrator rights: copies the
rem plug-in into the user's profile and registers it for Mozilla-family browsers, and
rem the native messaging host beside it, registered for Chrome, Edge, Chromium and Firefox.
rem   install.cmd [/quiet]     /quiet: no pause at the end (for scripts)
setlocal EnableExtensions DisableDelayedExpansion

set "PLUGIN_ID=@VLM_PLUGIN_ID@"
set "PLUGIN_KEY=HKCU\Software\MozillaPlugins\%PLUGIN_ID%"
set "MIME_TYPE=@VLM_MIME_TYPE@"
set "PRODUCT=@VLM_PRODUCT@"
set "VENDOR=@VLM_VENDOR@"
set "VERSION=@VLM_VERSION@"
set "SOURCE=%~dp0vl_marker.dll"
set "HOST_NAME=@VLM_HOST_NAME@"
set "HOST_SOURCE=%~dp0vl_marker_host.exe"
set "QUIET="
if /i "%~1"=="/quiet" set "QUIET=1"

if not defined APPDATA goto :no_profile
rem Mozilla-family browsers scan the folder that Path names and take only files
rem named np*.dll from it, so the plug-in gets a folder of its own and the np prefix.
set "TARGET_DIR=%APPDATA%\@VLM_INSTALL_FOLDER@"
set "TARGET=%TARGET_DIR%\npvl_marker.dll"

if not exist "%SOURCE%" goto :no_source

if not exist "%TARGET_DIR%\" mkdir "%TARGET_DIR%" 2>nul
if not exist "%TARGET_DIR%\" goto :no_folder
copy /b /y "%SOURCE%" "%TARGET%" >nul 2>&1
if errorlevel 1 goto :copy_failed

reg add "%PLUGIN_KEY%" /v Path /t REG_SZ /d "%TARGET%" /f >nul
if errorlevel 1 goto :registry_failed
reg add "%PLUGIN_KEY%" /v Description /t REG_SZ /d "%PRODUCT%" /f >nul
if errorlevel 1 goto :registry_failed
reg add "%PLUGIN_KEY%" /v ProductName /t REG_SZ /d "%PRODUCT%" /f >nul
if errorlevel 1 goto :registry_failed
reg add "%PLUGIN_KEY%" /v Vendor /t REG_SZ /d "%VENDOR%" /f >nul
if errorlevel 1 goto :registry_failed
reg add "%PLUGIN_KEY%" /v Version /t REG_SZ /d "%VERSION%" /f >nul
if errorlevel 1 goto :registry_failed
reg add "%PLUGIN_KEY%\MimeTypes\%MIME_TYPE%" /v Description /t REG_SZ /d "cid helper" /f >nul
if errorlevel 1 goto :registry_failed

rem The host comes with its two manifests, which name it by a path relative to their
rem own folder.
set "HOST_TARGET=%TARGET_DIR%\vl_marker_host.exe"
copy /b /y "%HOST_SOURCE%" "%HOST_TARGET%" >nul 2>&1
if errorlevel 1 goto :host_copy_failed
for %%B in (chromium firefox) do (
  copy /b /y "%~dp0%HOST_NAME%.%%B.json" "%TARGET_DIR%\%HOST_NAME%.%%B.json" >nul 2>&1
  if errorlevel 1 goto :host_copy_failed
)
for %%K in (@VLM_CHROMIUM_BROWSER_KEYS@) do (
  reg add "HKCU\Software\%%~K\NativeMessagingHosts\%HOST_NAME%" /ve /t REG_SZ /d "%TARGET_DIR%\%HOST_NAME%.chromium.json" /f >nul
  if errorlevel 1 goto :host_registry_failed
)
for %%K in (@VLM_FIREFOX_BROWSER_KEYS@) do (
  reg add "HKCU\Software\%%~K\NativeMessagingHosts\%HOST_NAME%" /ve /t REG_SZ /d "%TARGET_DIR%\%HOST_NAME%.firefox.json" /f >nul
  if errorlevel 1 goto :host_registry_failed
)

rem Names and paths come from the user's environment and may hold & ( ) ^: they are
rem printed through delayed expansion, which cmd does not parse again.
setlocal EnableDelayedExpansion
echo vl_marker !VERSION! is installed for !USERNAME!:
echo   plug-in file  !TARGET!
echo   registration  !PLUGIN_KEY!
echo   host          !HOST_TARGET!
echo   host name     !HOST_NAME!, for @VLM_BROWSER_NAMES@
echo Restart your browser, then open getcid.html from a web server to check it:
echo README.txt, "Opening getcid.html", says how.
endlocal
set "STATUS=0"
goto :end

:no_profile
echo install: APPDATA is not set, so there is no user profile to install into.
set "STATUS=1"
goto :end

:no_source
echo install: vl_marker.dll was not found next to install.cmd.
echo Unpack the whole zip into a folder first, then run install.cmd from there.
set "STATUS=1"
goto :end

:no_folder
setlocal EnableDelayedExpansion
echo install: could not create the folder !TARGET_DIR!
endlocal
set "STATUS=1"
goto :end

:copy_failed
setlocal EnableDelayedExpansion
echo install: could not copy the plug-in to !TARGET!
endlocal
echo If a browser is running, close every browser window and run install.cmd again.
set "STATUS=1"
goto :end

:registry_failed
echo install: could not register the plug-in under %PLUGIN_KEY%
echo The installation is incomplete; run uninstall.cmd to remove what was put in place.
set "STATUS=1"
goto :end

:host_copy_failed
setlocal EnableDelayedExpansion
echo install: could not copy the native messaging host into !TARGET_DIR!
endlocal
echo If a browser is running, close every browser window and run install.cmd again.
set "STATUS=1"
goto :end

:host_registry_failed
echo install: could not register the native messaging host %HOST_NAME%
echo The installation is incomplete; run uninstall.cmd to remove what was put in place.
set "STATUS=1"
goto :end

:end
if not defined QUIET pause
exit /b %STATUS%
