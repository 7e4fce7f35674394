# Writes the sources of the library-unit pragma placement cases into the
# current directory: one small unit per file.
cases = {
    # legal
    'lu_base.ads': 'package LU_Base is\n   pragma Pure;\nend LU_Base;\n',
    'lu_named.ads': 'package LU_Named is\n   pragma Preelaborate (LU_Named);\nend LU_Named;\n',
    'lu_decl.ads': 'procedure LU_Decl;\npragma Preelaborate (LU_Decl);\n',
    'lu_lone.adb': 'procedure LU_Lone is\n   pragma Preelaborate;\nbegin\n   null;\nend LU_Lone;\n',
    # errors
    'lu_late.ads': 'package LU_Late is\n   X : constant Integer := 1;\n   pragma Pure;\nend LU_Late;\n',
    'lu_other.ads': 'with LU_Base;\npackage LU_Other is\n   pragma Pure (LU_Base);\nend LU_Other;\n',
    'lu_nested.ads': 'package LU_Nested is\n   package Inner is\n      pragma Pure;\n   end Inner;\nend LU_Nested;\n',
    'lu_after.ads': 'package LU_After is\nend LU_After;\npragma Pure (LU_After);\n',
    'lu_nounit.ads': 'procedure LU_Nounit;\npragma Pure;\n',
    'lu_spec.ads': 'procedure LU_Spec;\n',
    'lu_spec.adb': 'procedure LU_Spec is\n   pragma Preelaborate;\nbegin\n   null;\nend LU_Spec;\n',
    'lu_body.adb': 'procedure LU_Body is\nbegin\n   null;\nend LU_Body;\npragma Preelaborate (LU_Body);\n',
    'lu_pkg.ads': 'package LU_Pkg is\n   procedure P;\nend LU_Pkg;\n',
    'lu_pkg.adb': 'package body LU_Pkg is\n   pragma Elaborate_Body;\n   procedure P is\n   begin\n      null;\n   end P;\nend LU_Pkg;\n',
}
for name, text in cases.items():
    with open(name, 'w') as f:
        f.write(text)
