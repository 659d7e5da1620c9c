-- Texts order as the company's server orders them (Latin1_General): case and accents never move a letter out of
-- its place ("Álvarez" with the A, "Ñandú" after "Nandu" and before "Oviedo"), where earlier versions put every
-- accented letter after Z. An index over a text column keeps the order it was built in, and SQLite finds rows
-- in it by the order it is told now: every index under the two collations is built again.
REINDEX CI_TB;
REINDEX CI_AI_TB;
