# Fonts embedded in the plug-in binary: the editor never loads fonts installed
# on the user's machine. The files are taken from Debian's font packages at
# build time (fonts-lato, fonts-dejavu-core) and compiled into a static library.
#
# The generated header <FontBinaryData.h> declares, in namespace FontBinaryData,
# LatoRegular_ttf, LatoBold_ttf, LatoItalic_ttf, LatoBoldItalic_ttf and
# DejaVuSansMono_ttf (each with its ...Size).

set(QV_LATO_FONT_DIR "/usr/share/fonts/truetype/lato" CACHE PATH "Folder holding Lato-{Regular,Bold,Italic,BoldItalic}.ttf")
set(QV_MONO_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf" CACHE FILEPATH "Monospace face embedded for the menu bar's look")

set(qv_embedded_fonts
    ${QV_LATO_FONT_DIR}/Lato-Regular.ttf
    ${QV_LATO_FONT_DIR}/Lato-Bold.ttf
    ${QV_LATO_FONT_DIR}/Lato-Italic.ttf
    ${QV_LATO_FONT_DIR}/Lato-BoldItalic.ttf
    ${QV_MONO_FONT_FILE})

foreach (font_file IN LISTS qv_embedded_fonts)
    if (NOT EXISTS ${font_file})
        message(FATAL_ERROR "Font file ${font_file} not found: install the Debian packages fonts-lato and fonts-dejavu-core")
    endif()
endforeach()

juce_add_binary_data(CalvexaBinaryData
    NAMESPACE FontBinaryData
    HEADER_NAME FontBinaryData.h
    SOURCES ${qv_embedded_fonts})

# The toolkit's look-and-feel and everything above it use the fonts.
target_link_libraries(qv_gui PUBLIC CalvexaBinaryData)
