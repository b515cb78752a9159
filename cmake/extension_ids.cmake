# The extension's IDs: the Chromium-family extension ID and Firefox's add-on id, for
# the code and tests that register or name the extension.
if(NOT DEFINED VLM_CHROMIUM_EXTENSION_ID)
  set(VLM_CHROMIUM_EXTENSION_ID nkkkbopmcnikmeencjeiggnkhegofdmn)
endif()
if(NOT DEFINED VLM_FIREFOX_EXTENSION_ID)
  set(VLM_FIREFOX_EXTENSION_ID vl_marker@quorixgc.com)
endif()
