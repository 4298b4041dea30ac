Attribute VB_Name = "ORVEL"
' The macros of the template KEO_WRDI_NEW.dot: an amount in words with Orvel. Import this
' module into the template (macro editor, File, Import File) and save the template. Select
' the amount in figures in a document, then run VEK for Indian numbering (crore, lakh) or
' VEKI for international numbering (million, billion). The converters write the words at
' the marker or parameter block of the document, into the partner bookmarks of a bookmark
' around the amount, or both, and report their own errors inside the document.
Option Explicit

' Indian numbering, by the converter class CL_IND_WORDS.
Public Sub VEK()
    Dim converter As Object
    Set converter = CreateObject("PRJ_IND_WORDS.CL_IND_WORDS")
    Set converter.this_wkbook = ActiveDocument
    converter.vek
    Set converter = Nothing
End Sub

' International numbering, by the converter class INTL_WORDS.
Public Sub VEKI()
    Dim converter As Object
    Set converter = CreateObject("Proj_INTL_WORDS.INTL_WORDS")
    Set converter.this_wkbook = ActiveDocument
    converter.veki
    Set converter = Nothing
End Sub
